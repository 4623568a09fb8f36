#pragma once

// Binds the main window's commands of the backup wizard and the system-data
// dialogs: "acBackupRestore", "acQuickBackup", "acQuickRestore",
// "acExportSystemXML" and "acImportSystemXML".
void RegisterTransferCommands();
