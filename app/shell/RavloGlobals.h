#pragma once

#include <QString>

// This build is the public edition: fixed investigator code "ZZ0000", the
// agency-only commands hidden, "Public Version" shown.
constexpr bool PublicEdition = true;

// The key of the open review; empty when none is open.
extern QString CurrentRevKey;
