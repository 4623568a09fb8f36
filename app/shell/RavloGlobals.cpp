/*
 * Holds the one shared CurrentRevKey string, which starts out empty.
 */
#include "app/shell/RavloGlobals.h"

QString CurrentRevKey;
