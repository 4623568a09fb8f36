#include "app/RavloGlobals.h"

QString CurrentRevKey;
