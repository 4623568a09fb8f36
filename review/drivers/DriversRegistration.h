#pragma once

// Registers the review's driver list and the table of violations as review
// targets of the review window.
void RegisterDriversFolder();
