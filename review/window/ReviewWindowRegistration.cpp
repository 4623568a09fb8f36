/*
 * Hands the shell callbacks that read frmMdiReview each time they run, so they follow whichever
 * review window is current.
 */
#include "review/window/ReviewWindowRegistration.h"

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "review/window/TfrmMdiReview.h"

void RegisterReviewWindow() {
    ShellHooks& hooks = shellHooks();
    hooks.reviewWindowOpen = [] { return frmMdiReview != nullptr; };
    hooks.openReview = [](const QString& revKey) {
        auto* window = new TfrmMdiReview(TbaseForm::MainForm(), true, true);
        // OpenReview sets frmMdiReview, which the other hooks test, and closes the window itself
        // when LoadReview returns false.
        window->OpenReview(revKey);
    };
    hooks.closeReviewWindow = [] {
        // The window refuses to close while a part cannot save.
        return !frmMdiReview || frmMdiReview->close();
    };
    hooks.closePartForms = [] { return !frmMdiReview || frmMdiReview->CloseForProgramEnd(); };
}
