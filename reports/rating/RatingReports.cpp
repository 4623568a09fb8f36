/*
 * Makes two reports reachable: one through a class registered under its name, the other through a
 * command whose handler builds and runs the form itself.
 */
#include "reports/rating/RatingReports.h"

#include <memory>

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "reports/auditstatus/TrptSaftyAuditStatus.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/rating/TrptSafetyFitnessRating.h"

void RegisterRatingReports() {
    RegisterReportClass(
        ReportClassOf<TrptSafetyFitnessRating>(QStringLiteral("TrptSafetyFitnessRating")));
    // A form per run, owned by the main window while it runs.
    CommandRegistry::registerCommand(QStringLiteral("acRptSafetyAuditStatus"), [] {
        // The unique_ptr deletes the form when the handler returns, so each command starts from
        // fresh state.
        auto report = std::make_unique<TrptSaftyAuditStatus>(TbaseForm::MainForm());
        report->Execute(true, true);
    });
}
