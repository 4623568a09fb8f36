#pragma once

// Registers the locally defined fields, the notes list and the review spell
// check as review targets, and binds the main window's custom violations
// list and violation template commands.
void RegisterLocalTools();
