// Linked into every test program (not into the program): CTest runs the programs whose
// behaviour differs by edition a second time with RAVLO_TEST_EDITION naming the other edition,
// and this sets it before main() builds anything.
#include "app/data/RavloGlobals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
[[maybe_unused]] const bool g_applied = [] {
    const char* edition = std::getenv("RAVLO_TEST_EDITION");
    if (!edition || !*edition)
        return false;
    if (std::strcmp(edition, "public") == 0 || std::strcmp(edition, "agency") == 0) {
        SetPublicEditionForTests(std::strcmp(edition, "public") == 0);
        return true;
    }
    // A misspelt name would quietly test the build's own edition twice.
    std::fprintf(stderr, "RAVLO_TEST_EDITION is \"%s\": use \"public\" or \"agency\"\n", edition);
    std::abort();
}();
}  // namespace
