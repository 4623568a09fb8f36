#pragma once

// The review list and the recent-reviews list: the main window's "Manage
// Reviews/Audits" command, the shell's recent-review hooks, and the recording
// of every review the review window opens.
void RegisterReviewList();
