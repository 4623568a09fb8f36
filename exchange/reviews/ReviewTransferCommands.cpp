/*
 * Ties three review transfer command names to their dialogs. Running a command creates a new
 * dialog on the heap with the main form as owner and passes control to its Execute, so no dialog
 * exists until its command runs.
 */
#include "exchange/reviews/ReviewTransferCommands.h"

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/reviews/TdlgExportReviews.h"
#include "exchange/reviews/TdlgExportReviewsToEmail.h"
#include "exchange/reviews/TdlgImportReviews.h"

void RegisterReviewTransferCommands() {
    // Each dialog frees itself when it closes.
    CommandRegistry::registerCommand(QStringLiteral("acExportRavloXML"), [] {
        (new TdlgExportReviews(TbaseForm::MainForm()))->Execute();
    });
    CommandRegistry::registerCommand(QStringLiteral("acExportEmail"), [] {
        (new TdlgExportReviewsToEmail(TbaseForm::MainForm()))->Execute();
    });
    CommandRegistry::registerCommand(QStringLiteral("acImportRavloXML"), [] {
        (new TdlgImportReviews(TbaseForm::MainForm()))->Execute();
    });
}
