#pragma once

// One key, one command where it is pressed. A window embedded in another (a
// list on a page, an editor in a part) has commands of its own, and some
// claim a key the window around it claims too (a list's Customize, Ctrl+G,
// inside a review whose Household Goods is Ctrl+G). Qt would run neither and
// warn of an ambiguous shortcut; here the command of the innermost window
// holding the focus runs: the embedded window's inside it, the enclosing
// window's everywhere else. Commands that claim one key at the same depth
// (two of one window) stay ambiguous, as the fault they are.
//
// Installed once for the program; embedding a window installs it (the
// program's part windows, worksheets and pages embed their lists and
// editors), so every program and test that embeds one has it.
void ResolveKeysByInnermostWindow();
