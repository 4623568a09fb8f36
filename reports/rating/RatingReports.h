#pragma once

// Binds the fitness rating explanation to its registration row and the main
// window's "Safety Audit Status" command to the audit status report.
void RegisterRatingReports();
