#pragma once

// Registers the Part B part window with the review window.
void RegisterPartB();
