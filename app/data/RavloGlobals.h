#pragma once

#include <QString>

// The public edition (the default build) has the fixed investigator code "ZZ0000", hides the
// agency-only commands, shows "Public Version" and marks its reports as not official; configure
// with -DRAVLO_PUBLIC_EDITION=OFF for the agency build. The library asks at run time, so that one
// build's tests can check both editions; the program itself only ever runs as it was built.
bool PublicEdition();

// For tests only (tests/support/Edition.h): runs the library as the given edition from here on.
// No setting, argument or variable of the program reaches it.
void SetPublicEditionForTests(bool publicEdition);

// The key of the open review; empty when none is open.
extern QString CurrentRevKey;
