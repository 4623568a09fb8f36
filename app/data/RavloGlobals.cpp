#include "app/data/RavloGlobals.h"

QString CurrentRevKey;
