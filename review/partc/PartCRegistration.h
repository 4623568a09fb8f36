#pragma once

// Registers the "Part C" part windows (Part C, and the audit Part C of
// review types with "A") and the "Inactivation Request" part window.
void RegisterPartC();
