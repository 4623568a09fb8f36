#pragma once

// Makes the report selector the review window's, the review list's and the
// start page's "Reports" target.
void RegisterReportSelector();
