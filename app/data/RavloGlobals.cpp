/*
 * Keeps the edition asked for at run time, starting from the build's setting, and the open
 * review's key.
 */
#include "app/data/RavloGlobals.h"

#ifndef RAVLO_PUBLIC_EDITION
#define RAVLO_PUBLIC_EDITION 1
#endif

namespace {
bool g_publicEdition = RAVLO_PUBLIC_EDITION;
}

bool PublicEdition() {
    return g_publicEdition;
}

void SetPublicEditionForTests(bool publicEdition) {
    g_publicEdition = publicEdition;
}

QString CurrentRevKey;
