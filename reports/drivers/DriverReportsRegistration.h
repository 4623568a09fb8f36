#pragma once

// Binds the driver qualification, driver list and notes reports to their registrations.
void RegisterDriverReports();
