#pragma once

// Whether Caps Lock is on. Read from the keyboard indicator lights that the
// kernel exposes; false when none can be read.
bool capsLockOn();
