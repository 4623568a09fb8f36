#include "exchange/transfer/TransferCommands.h"

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/transfer/TdlgExportSystemData.h"
#include "exchange/transfer/TdlgImportSystemData.h"
#include "exchange/wizard/TwizBackupRestore.h"

namespace {

void runWizard(bool quickBackup, bool quickRestore) {
    // The wizard frees itself when it closes.
    auto* wiz = new TwizBackupRestore(TbaseForm::MainForm());
    wiz->QuickBackup = quickBackup;
    wiz->QuickRestore = quickRestore;
    wiz->Execute();
}

}  // namespace

void RegisterTransferCommands() {
    CommandRegistry::registerCommand(QStringLiteral("acBackupRestore"),
                                     [] { runWizard(false, false); });
    CommandRegistry::registerCommand(QStringLiteral("acQuickBackup"),
                                     [] { runWizard(true, false); });
    CommandRegistry::registerCommand(QStringLiteral("acQuickRestore"),
                                     [] { runWizard(false, true); });
    CommandRegistry::registerCommand(QStringLiteral("acExportSystemXML"), [] {
        (new TdlgExportSystemData(TbaseForm::MainForm()))->Execute();
    });
    CommandRegistry::registerCommand(QStringLiteral("acImportSystemXML"), [] {
        (new TdlgImportSystemData(TbaseForm::MainForm()))->Execute();
    });
}
