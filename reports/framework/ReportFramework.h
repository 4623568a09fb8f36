#pragma once

// Starts the report registry afresh (before any report binds its class), so
// that registering the folder twice lists nothing twice. Report classes bind
// themselves after it with RegisterReportClass (ReportRegistrationTable.h).
void RegisterReportFramework();
