#include "review/ReviewRegistration.h"

#include "review/audit/AuditRegistration.h"
#include "review/completeness/CompletenessChecks.h"
#include "review/ctfr/CtfrRegistration.h"
#include "review/drivers/DriversRegistration.h"
#include "review/inactive/TfrmInactive.h"
#include "review/list/ReviewListRegistration.h"
#include "review/local/LocalRegistration.h"
#include "review/parta/PartARegistration.h"
#include "review/partb/PartBRegistration.h"
#include "review/partc/PartCRegistration.h"
#include "review/rcmd/RcmdRegistration.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/window/ReviewWindowRegistration.h"
#include "review/wizard/NewReviewRegistration.h"

void RegisterReviewFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterReviewWindow();
    RegisterNewReviewWizard();
    RegisterPartA();
    RegisterPartB();
    RegisterRecommendations();
    RegisterPartC();
    RegisterInactivationRequest();
    RegisterAuditParts();
    RegisterReviewList();
    RegisterStartPage();
    RegisterDriversFolder();
    completeness::RegisterCompletenessChecks();
    RegisterCtfr();
    RegisterLocalTools();
}
