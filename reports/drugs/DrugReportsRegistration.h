#pragma once

// Registers the drug and alcohol worksheet reports.
void RegisterDrugReports();
