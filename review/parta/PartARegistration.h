#pragma once

// Registers the Part A window with the review window.
void RegisterPartA();
