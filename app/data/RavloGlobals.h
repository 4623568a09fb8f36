#pragma once

#include <QString>

// The public edition (the default build) has the fixed investigator code "ZZ0000", hides the
// agency-only commands and shows "Public Version"; configure with -DRAVLO_PUBLIC_EDITION=OFF for
// the agency build.
#ifndef RAVLO_PUBLIC_EDITION
#define RAVLO_PUBLIC_EDITION 1
#endif
constexpr bool PublicEdition = RAVLO_PUBLIC_EDITION;

// The key of the open review; empty when none is open.
extern QString CurrentRevKey;
