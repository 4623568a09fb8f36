#pragma once

// Binds the main window's commands of the system-data dialogs:
// "acExportSystemXML" and "acImportSystemXML". The backup wizard, which builds
// on this folder, binds its own (exchange/wizard/).
void RegisterTransferCommands();
