#pragma once

// Binds the required part reports (Part A, cargo tank, inactivation request,
// Part B violations and recommendations, Part C) and the table of violations
// to their registrations.
void RegisterReviewPartReports();
