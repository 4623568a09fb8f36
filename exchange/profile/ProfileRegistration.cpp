/*
 * Hooks the carrier profile import into the shell and the review wizard by registering callbacks.
 * No dialog or view is built here: each lambda creates its own when it is invoked.
 */
#include "exchange/profile/ProfileRegistration.h"

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/profile/EmbeddedDialogImport.h"
#include "exchange/profile/TdlgXmlProfileImport.h"
#include "exchange/profile/TdmImportXMLCompanyProfile.h"
#include "exchange/profile/TfrmProfileQuickView.h"
#include "platform/db/MemTable.h"
#include "review/ReviewHooks.h"

void RegisterProfileImport() {
    CommandRegistry::registerCommand(QStringLiteral("acImportXMLProfile"), [] {
        (new TdlgXmlProfileImport(TbaseForm::MainForm()))->Execute();
    });
    ReviewHooks::registerImportDialog(
        QStringLiteral("TdlgXmlProfileImport"), [](QWidget* owner) -> ReviewHooks::EmbeddedImport* {
            auto* d = new TdlgXmlProfileImport(owner);
            // The wrapper disposes of the dialog with deleteLater, and it runs the key lambda only
            // while its guarded pointer shows the dialog alive.
            return new EmbeddedDialogImport<TdlgXmlProfileImport>(
                d, d->cdsProfiles, [d] { return d->Importer()->NewRevKey; });
        });
    ReviewHooks::registerReviewTarget(
        QStringLiteral("TfrmProfileQuickView"), [](const ReviewHooks::ReviewContext& review) {
            auto* view = new TfrmProfileQuickView(TbaseForm::MainForm());
            view->ShowProfile(review.revKey);
        });
}
