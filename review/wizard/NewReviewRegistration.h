#pragma once

// Binds the main window's "New Review/Audit" command to the new-review wizard
// and registers the wizard's change mode as the review window's change-of-type
// target.
void RegisterNewReviewWizard();
