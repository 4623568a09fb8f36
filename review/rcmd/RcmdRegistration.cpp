/*
 * Makes the recommendations window and the custom list available by name, so the rest of the
 * program can open them without knowing their classes.
 */
#include "review/rcmd/RcmdRegistration.h"

#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "review/ReviewHooks.h"
#include "review/rcmd/TdlgCustomRecommendation.h"
#include "review/rcmd/TfrmRcmd.h"

void RegisterRecommendations() {
    ReviewHooks::registerPartWindow(
        QStringLiteral("TfrmRcmd"),
        [](QWidget* owner) -> TbasePartForm* { return new TfrmRcmd(owner); });
    // frmRavlo is read when the command runs, not at registration.
    CommandRegistry::registerCommand(QStringLiteral("acCustomRecommendations"),
                                     [] { OpenCustomRecommendationsList(frmRavlo, frmRavlo); });
}
