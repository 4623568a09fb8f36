#pragma once

// Fills the shell's review-window hooks (open, is open, close, close parts).
void RegisterReviewWindow();
