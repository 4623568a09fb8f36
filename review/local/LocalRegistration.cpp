/*
 * Connects the local fields, notes and spell check tools to the program by name. Each tool is a
 * small function registered under a text key: review targets receive a ReviewContext, create their
 * window with its owner and hand it the review key, while the two commands take no context and
 * work from the main window. Registering opens no window itself.
 */
#include "review/local/LocalRegistration.h"

#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/ProgramFolder.h"
#include "review/ReviewHooks.h"
#include "review/local/TfrmLocal.h"
#include "review/notes/TfrmListAllNotes.h"
#include "review/spell/TdlgSpellCheckReview.h"
#include "review/templates/CustomViolationsList.h"

void RegisterLocalTools() {
    using ReviewHooks::ReviewContext;
    ReviewHooks::registerReviewTarget(QStringLiteral("TfrmLocal"), [](const ReviewContext& r) {
        auto* w = new TfrmLocal(r.owner, true, true);
        w->OpenLocalFields(r.revKey, ProgramFolder::path());
    });
    ReviewHooks::registerReviewTarget(QStringLiteral("TfrmListAllNotes"),
                                      [](const ReviewContext& r) {
                                          auto* w = new TfrmListAllNotes(r.owner, true, true);
                                          try {
                                              w->CleanNotes(r.revKey);
                                          } catch (...) {
                                              // The window already exists when CleanNotes runs, so
                                              // a failure there would leave it behind. It is
                                              // removed here and the error still reaches the
                                              // caller.
                                              delete w;
                                              throw;
                                          }
                                      });
    ReviewHooks::registerReviewTarget(QStringLiteral("TdlgSpellCheckReview"),
                                      [](const ReviewContext& r) {
                                          auto* dlg = new TdlgSpellCheckReview(r.owner);
                                          dlg->CheckReview(r.revKey);
                                      });
    // frmRavlo is read when the command runs, not when it is registered.
    CommandRegistry::registerCommand(QStringLiteral("acCustomViolations"),
                                     [] { OpenCustomViolationsList(frmRavlo, frmRavlo); });
    // The main window keeps this command disabled and hidden; the binding
    // stands ready for when it is offered.
    CommandRegistry::registerCommand(QStringLiteral("acViolationSync"),
                                     [] { OpenViolationTemplates(frmRavlo); });
}
