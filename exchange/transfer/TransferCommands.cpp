/*
 * Registers two named commands. Each run builds a new dialog and looks up the main form at that
 * moment, so registering does not touch the form.
 */
#include "exchange/transfer/TransferCommands.h"

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/transfer/TdlgExportSystemData.h"
#include "exchange/transfer/TdlgImportSystemData.h"

void RegisterTransferCommands() {
    CommandRegistry::registerCommand(QStringLiteral("acExportSystemXML"), [] {
        (new TdlgExportSystemData(TbaseForm::MainForm()))->Execute();
    });
    CommandRegistry::registerCommand(QStringLiteral("acImportSystemXML"), [] {
        (new TdlgImportSystemData(TbaseForm::MainForm()))->Execute();
    });
}
