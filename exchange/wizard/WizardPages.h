#pragma once

// The pages of the backup and restore wizard and how "Next >" and "< Back"
// move between them; a pure function of the page and the choices so it can be
// tested as a table.
enum class WizPage {
    OperationType,
    BackupType,
    RestoreType,
    SelectTables,
    Dest,
    AvailableBackups,
    Progress
};

struct WizChoice {
    bool restore = false;         // "Restore data from a backup copy"
    bool selectedTables = false;  // "Selected tables" of the chosen operation
};

WizPage NextWizPage(WizPage page, WizChoice choice);
// The page "< Back" leads to; the page itself where there is none.
WizPage PriorWizPage(WizPage page, WizChoice choice);
