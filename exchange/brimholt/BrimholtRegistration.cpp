/*
 * Makes the two import dialogs reachable by command name, and the extract import also by its
 * dialog name for embedding in another window.
 */
#include "exchange/brimholt/BrimholtRegistration.h"

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/brimholt/TdlgImportBrimholt.h"
#include "exchange/brimholt/TdlgPelvoDataImport.h"
#include "exchange/profile/EmbeddedDialogImport.h"
#include "platform/db/MemTable.h"
#include "review/ReviewHooks.h"

void RegisterBrimholtImport() {
    // The main form is asked for when the command runs, not at registration, so it need not exist
    // yet here.
    CommandRegistry::registerCommand(QStringLiteral("acImportBrimholt"), [] {
        (new TdlgImportBrimholt(TbaseForm::MainForm()))->Execute();
    });
    CommandRegistry::registerCommand(QStringLiteral("acImportPelvo"), [] {
        (new TdlgPelvoDataImport(TbaseForm::MainForm()))->Execute();
    });
    ReviewHooks::registerImportDialog(QStringLiteral("TdlgImportBrimholt"),
                                      [](QWidget* owner) -> ReviewHooks::EmbeddedImport* {
                                          auto* d = new TdlgImportBrimholt(owner);
                                          // The key is read through a function, so a value that
                                          // the dialog sets after this point is still seen.
                                          return new EmbeddedDialogImport<TdlgImportBrimholt>(
                                              d, d->memPreview, [d] { return d->LastReviewKey; });
                                      });
}
