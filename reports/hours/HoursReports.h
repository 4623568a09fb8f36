#pragma once

// Binds the hours-of-service reports to their registrations.
void RegisterHoursReports();
