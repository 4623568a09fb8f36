#pragma once

// One key, one command where it is pressed. A window embedded in another (a
// list on a page, an editor in a part) has commands of its own, and some
// claim a key the window around it claims too (a list's Customize, Ctrl+G,
// inside a review whose Household Goods is Ctrl+G). While the focus is in the
// embedded window, the enclosing window's command lends it the key (it has no
// shortcut there), so Qt finds the one claimant and runs it; the key comes
// back when the focus leaves. Commands that claim one key at the same depth
// (two of one window) stay ambiguous, as the fault they are.
//
// In a text field (line, memo, rich editor, spin box, editable drop-down) the
// field keeps cut, copy, paste and undo and the keys it types and moves with;
// any other key a command of its windows names (Ctrl+A, Esc) runs that
// command, not the field's own meaning of it.
//
// Installed once for the program; every window of the program's forms
// installs it, so every program and test that shows one has it.
void ResolveKeysByInnermostWindow();
