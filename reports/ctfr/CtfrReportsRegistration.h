#pragma once

// Registers the cargo tank facility reports.
void RegisterCtfrReports();
