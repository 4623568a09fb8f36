#pragma once

// The edition switch and the key of the open review live beside the data
// module, which stamps that key into new rows; new code includes
// app/data/RavloGlobals.h.
#include "app/data/RavloGlobals.h"
