// Precompiled for the feature folders: the platform and the data module.
#pragma once

#include "Platform.h"

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
