#pragma once

// Registers the reports folder's commands, hooks and windows with the shell
// (CommandRegistry, ShellHooks, ReviewHooks). Called once by each program
// block before the main window reads them; static self-registration would be
// dropped by the static link.
void RegisterReportsFolder();
