#pragma once

// The review list, the recent-reviews list and the start page: the main
// window's "Manage Reviews/Audits" and "RAVLO Central" commands, the shell's
// recent-review hooks, and the recording of every review the review window
// opens.
void RegisterReviewList();
