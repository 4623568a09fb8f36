#pragma once

// Binds the safety audit and security contact reports to their registrations.
void RegisterSafetyAuditReports();
