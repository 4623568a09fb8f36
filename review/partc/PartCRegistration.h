#pragma once

// Registers the "Part C" part windows (Part C, and the audit Part C of
// review types with "A"). The "Inactivation Request" part registers itself
// (review/inactive/).
void RegisterPartC();
