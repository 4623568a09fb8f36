#pragma once

// Registers the "RCMD" part window and binds the main window's command
// "Custom Recommendations".
void RegisterRecommendations();
